/*
 * Turns a level file into a gcLevelData record and checks it. ReadMemory parses the bytes as XML.
 * ReadDocument finds the "level" element and treats a missing one as an empty level. Read first
 * checks that every integer attribute fits an int32_t, then copies the level attributes and cards,
 * stopping once the kMaxCards limit would be passed. Validate then checks values, ids, references
 * and "over" cycles, in that order. Each error text starts with the source name, or "level" when
 * the source is empty.
 */
#include "model/LevelFile.h"

#include <unordered_map>

#include <pugixml.hpp>

#include "core/StringUtils.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The blank-separated pieces of a text.
std::vector<std::string_view> SplitPieces(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Blank-separated integers; a piece that does not start with a number reads 0.
std::vector<int32_t> SplitIntegers(std::string_view text) {
    std::vector<int32_t> out;
    for (std::string_view piece : SplitPieces(text)) out.push_back(StringToInt(piece));
    return out;
}

// For example, source "a.xml" and id 5 give "a.xml: card 5: ", which the caller completes with the
// reason.
std::string CardText(std::string_view source, int32_t id) {
    std::string s(source.empty() ? "level" : source);
    s += ": card ";
    s += IntToString(id);
    s += ": ";
    return s;
}

bool ValidValue(int32_t v) { return v >= -1 && v <= 51; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// An integer the reader would have to hold at a limit is refused, named as written.
bool FitsInt(std::string_view what, std::string_view text, const std::string& where, std::string& error) {
    if (StringFitsInt(text)) return true;
    error = where + ": " + std::string(what) + " " + std::string(Trimmed(text)) + " lies outside the integer range";
    return false;
}

// An attribute's name as the messages quote it.
std::string Quoted(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.append(1, '"').append(name).append(1, '"');
    return quoted;
}

// The integers of the level element and its "deck".
bool LevelIntegersFit(const pugi::xml_node& level, const std::string& where, std::string& error) {
    for (const char* name : {"levelNumber", "numberOfCardsInStockPile", "numberOfReservePiles"})
        if (!FitsInt(Quoted(name), level.attribute(name).value(), where, error)) return false;
    // Each "deck" piece is checked on its own, so one oversized value refuses the whole level.
    for (std::string_view piece : SplitPieces(level.attribute("deck").value()))
        if (!FitsInt("\"deck\" value", piece, where, error)) return false;
    return true;
}

// The integers of one card element, the ordinal-th in the file.
bool CardIntegersFit(const pugi::xml_node& card, size_t ordinal, const std::string& where, std::string& error) {
    // The ordinal counts from 1, so messages name the card by its place in the file when its id
    // may not be readable.
    const std::string at = where + ": card number " + IntToString(int32_t(ordinal));
    for (const char* name : {"id", "zLayer", "assignedValue"})
        if (!FitsInt(Quoted(name), card.attribute(name).value(), at, error)) return false;
    // Only element children named "under" or "over" are checked. Their text is the integer.
    for (pugi::xml_node child = card.first_child(); child; child = child.next_sibling()) {
        const std::string_view name = child.name();
        if (child.type() == pugi::node_element && (name == "under" || name == "over") &&
            !FitsInt(Quoted(name), child.child_value(), at, error))
            return false;
    }
    return true;
}

// A card on a cycle of "over" references, or -1. Ids are known to exist.
int32_t FindOverCycle(const gcLevelData& level, const std::unordered_map<int32_t, size_t>& index) {
    const size_t n = level.cards.size();
    // 0 unvisited, 1 on the current path, 2 done.
    std::vector<uint8_t> mark(n, 0);
    std::vector<std::pair<size_t, size_t>> stack;  // card, next "over" entry
    for (size_t root = 0; root < n; ++root) {
        if (mark[root]) continue;
        stack.emplace_back(root, 0);
        mark[root] = 1;
        while (!stack.empty()) {
            // These references point into the stack. next is advanced before emplace_back, which
            // can reallocate the stack, and the bindings are not used after the push.
            auto& [card, next] = stack.back();
            const std::vector<int32_t>& over = level.cards[card].over;
            if (next == over.size()) {
                mark[card] = 2;
                stack.pop_back();
                continue;
            }
            // at cannot miss here because Validate has already refused every "over" id that names
            // no card.
            const size_t to = index.at(over[next++]);
            // For example, with A over B and B over A, the search starts at A, pushes B, then
            // meets A on the path and returns A's id.
            if (mark[to] == 1) return level.cards[to].id;
            if (mark[to] == 0) {
                mark[to] = 1;
                stack.emplace_back(to, 0);
            }
        }
    }
    return -1;
}

}  // namespace

size_t gcLevelFile::StockCount(const gcLevelData& level) {
    // A negative count reads as 0, so it can never lower the card total.
    return level.numberOfCardsInStockPile > 0 ? static_cast<size_t>(level.numberOfCardsInStockPile) : 0;
}

bool gcLevelFile::Read(const pugi::xml_node& level, std::string_view source, gcLevelData& out, std::string& error) {
    // The output is reset first, so a refusal never leaves part of an earlier level behind.
    out = gcLevelData();
    const std::string where(source.empty() ? "level" : source);
    // The integer checks run before any parse, so no attribute is read in its clamped form.
    if (!LevelIntegersFit(level, where, error)) return false;
    out.levelNumber = StringToInt(level.attribute("levelNumber").value());
    out.numberOfBonusCards = StringToUInt(level.attribute("numberOfBonusCards").value());
    out.numberOfCardsInStockPile = StringToInt(level.attribute("numberOfCardsInStockPile").value());
    out.numberOfReservePiles = StringToInt(level.attribute("numberOfReservePiles").value());
    out.stockValues = SplitIntegers(level.attribute("deck").value());
    if (StockCount(out) > kMaxCards) {
        error = where + ": more than " + IntToString(int32_t(kMaxCards)) + " cards";
        return false;
    }
    for (pugi::xml_node card = level.child("card"); card; card = card.next_sibling("card")) {
        // The check uses >= before the card is added, so board and stock cards never exceed
        // kMaxCards. With a stock of 990, the 11th card is refused.
        if (out.cards.size() + StockCount(out) >= kMaxCards) {
            error = where + ": more than " + IntToString(int32_t(kMaxCards)) + " cards";
            return false;
        }
        // A card without an "id" is refused before it is loaded.
        if (!card.attribute("id")) {
            error = where + ": card number " + IntToString(int32_t(out.cards.size() + 1)) + " has no \"id\"";
            return false;
        }
        if (!CardIntegersFit(card, out.cards.size() + 1, where, error)) return false;
        out.cards.emplace_back();
        out.cards.back().LoadXml(card);
    }
    return Validate(out, source, error);
}

bool gcLevelFile::Validate(const gcLevelData& level, std::string_view source, std::string& error) {
    const std::string where(source.empty() ? "level" : source);
    const size_t stock = StockCount(level);
    // The total check is repeated here because Validate also accepts levels built elsewhere.
    if (level.cards.size() + stock > kMaxCards) {
        error = where + ": more than " + IntToString(int32_t(kMaxCards)) + " cards";
        return false;
    }
    for (int32_t v : level.stockValues) {
        if (!ValidValue(v)) {
            error = where + ": \"deck\" value " + IntToString(v) + " lies outside -1 .. 51";
            return false;
        }
    }
    std::unordered_map<int32_t, size_t> index;
    for (size_t i = 0; i < level.cards.size(); ++i) {
        const gcCardState& c = level.cards[i];
        // emplace keeps the first index, and a false second means the id was already seen.
        if (!index.emplace(c.id, i).second) {
            error = CardText(source, c.id) + "the id is given twice";
            return false;
        }
        // Stock cards take ids kStockIdBase + 1 through kStockIdBase + stock. With a stock of 20,
        // ids 10001 .. 10020 are refused, while 10000 and 10021 pass.
        if (c.id > kStockIdBase && static_cast<size_t>(c.id - kStockIdBase) <= stock) {
            error = CardText(source, c.id) + "the id is a stock card's";
            return false;
        }
        if (!ValidValue(c.assignedValue)) {
            error =
                CardText(source, c.id) + "\"assignedValue\" " + IntToString(c.assignedValue) + " lies outside -1 .. 51";
            return false;
        }
    }
    for (const gcCardState& c : level.cards) {
        for (const std::vector<int32_t>* list : {&c.under, &c.over}) {
            // The list is told apart by its address, so the message names the field it came from.
            const char* name = list == &c.under ? "\"under\"" : "\"over\"";
            for (int32_t id : *list) {
                // A reference to the card itself is reported before a check for existence, which
                // it would pass.
                if (id == c.id) {
                    error = CardText(source, c.id) + name + " names the card itself";
                    return false;
                }
                if (!index.count(id)) {
                    error = CardText(source, c.id) + name + " names card " + IntToString(id) + ", which is not there";
                    return false;
                }
            }
        }
    }
    // The cycle search runs last because it expects every "over" id to exist.
    const int32_t cycle = FindOverCycle(level, index);
    if (cycle != -1) {
        error = CardText(source, cycle) + "lies in a cycle of \"over\"";
        return false;
    }
    return true;
}

bool gcLevelFile::ReadDocument(const pugi::xml_document& document, std::string_view source, gcLevelData& out,
                               std::string& error) {
    const pugi::xml_node level = document.child("level");
    // A document without a "level" element gives an empty level and success, and leaves error
    // untouched.
    if (!level) {
        out = gcLevelData();
        return true;
    }
    return Read(level, source, out, error);
}

bool gcLevelFile::ReadMemory(const void* data, size_t size, std::string_view source, gcLevelData& out,
                             std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(data, size);
    if (!result) {
        // The parser's own description and byte offset are appended to the source name.
        error = std::string(source.empty() ? "level" : source) + ": malformed XML: " + result.description() +
                " at byte offset " + std::to_string(result.offset);
        return false;
    }
    return ReadDocument(document, source, out, error);
}
