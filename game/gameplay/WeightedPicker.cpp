/*
 * Loads weighted bonus entries from XML and draws one by walking the running sum of probabilities.
 * Pick seeds the generator from the seconds function, and PickAgain continues from wherever the
 * generator stands.
 */
#include "gameplay/WeightedPicker.h"

#include <pugixml.hpp>

#include "core/StringUtils.h"
#include "platform/Clock.h"

VCWeightedPicker::VCWeightedPicker() : m_seconds(&GetUnixTime) {}

void VCWeightedPicker::SetSecondsFunction(SecondsFunction function) { m_seconds = function ? function : &GetUnixTime; }

void VCWeightedPicker::Load(const pugi::xml_node& bonuses) {
    m_entries.clear();
    for (pugi::xml_node child = bonuses.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        m_entries.push_back(
            Entry{child.attribute("type").as_string(), StringToFloat(child.attribute("probability").as_string())});
    }
}

std::string VCWeightedPicker::Pick() {
    // The seconds times 1000 are cut to 32 bits to make the seed.
    m_generator.SetSeed(static_cast<uint32_t>(static_cast<uint64_t>(m_seconds()) * 1000u));
    return PickAgain();
}

std::string VCWeightedPicker::PickAgain() {
    // Cumulative walk: with probabilities 0.2 and 0.5, r = 0.1 picks the first, r = 0.6 the
    // second, and r = 0.8 falls past the sum 0.7 and gives "".
    const float r = m_generator.NextFloat(0.0f, 1.0f);
    float sum = 0.0f;
    for (const Entry& entry : m_entries) {
        sum += entry.probability;
        if (r < sum) return entry.type;
    }
    return {};
}
