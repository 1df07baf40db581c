#pragma once
// 64-bit FNV-1a: a quick digest of bytes for keys and for finding damaged data (not for
// anything an attacker chooses).

#include <cstddef>
#include <cstdint>
#include <string_view>

class VCFnv1a {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * kPrime;
    }
    // The text and a closing byte no text holds, so "ab" + "c" and "a" + "bc" differ.
    void AddField(std::string_view text) {
        Add(text.data(), text.size());
        hash_ = (hash_ ^ 0xffu) * kPrime;
    }
    uint64_t Value() const { return hash_; }

private:
    static constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash_ = 14695981039346656037ull;
};
