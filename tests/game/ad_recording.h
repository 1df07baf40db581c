#pragma once
// An advertising network that writes every request it gets into a shared log ("<id> <request>
// <arguments>"), for tests that register it in place of the networks this platform lacks.

#include <memory>
#include <string>
#include <vector>

#include "app/AdManager.h"
#include "core/PropertyMap.h"

namespace gametest {

class RecordingAdWrapper : public VIAdWrapper {
public:
    RecordingAdWrapper(int32_t id, std::vector<std::string>& log) : m_id(id), m_log(log) {}

    bool Init(const VCPropertyMap&) override { return true; }
    void ShowOfferwall() override { Note("offerwall"); }
    bool ShowAd(int32_t kind, const std::string& placement) override {
        Note("show " + std::to_string(kind) + " " + placement);
        return false;  // the manager answers by registration, not by this
    }
    void ForwardState(int32_t state, const std::string& argument) override {
        Note("state " + std::to_string(state) + " " + argument);
    }
    void HideAd(int32_t kind, const std::string&) override { Note("hide " + std::to_string(kind)); }
    void Dismiss() override { Note("dismiss"); }
    void Preload(const std::string&) override { Note("preload"); }
    void AcceptOffer(const std::string& argument) override { Note("accept " + argument); }

private:
    void Note(const std::string& request) { m_log.push_back(std::to_string(m_id) + " " + request); }

    int32_t m_id;
    std::vector<std::string>& m_log;
};

// Registers recording networks under the ids; the manager forgets every network when this goes.
class RecordedAdNetworks {
public:
    RecordedAdNetworks() { VCAdManager::Instance().Clear(); }
    ~RecordedAdNetworks() { VCAdManager::Instance().Clear(); }
    void Add(std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) VCAdManager::Instance().AddWrapper(id, std::make_unique<RecordingAdWrapper>(id, log));
    }

    std::vector<std::string> log;
};

}  // namespace gametest
