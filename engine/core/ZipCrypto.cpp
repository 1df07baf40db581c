/*
 * Implements the traditional zip stream cipher. The password seeds three 32-bit keys, each byte is
 * XORed with a keystream byte drawn from the third key, and the keys then advance on the plaintext
 * byte. Decrypt and Encrypt differ only in which side of the XOR is plaintext, so both keep the
 * keys in step.
 */
#include "core/ZipCrypto.h"

#include <array>

namespace {

// Builds the byte table for the reflected CRC-32 that Update uses, at compile time.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto kCrcTable = MakeCrcTable();

inline std::uint32_t Crc32Byte(std::uint32_t crc, std::uint8_t b) { return kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8); }

}  // namespace

VCZipCrypto::VCZipCrypto(std::string_view password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u} {
    for (char c : password) Update(static_cast<std::uint8_t>(c));
}

std::uint8_t VCZipCrypto::StreamByte() const {
    const std::uint32_t t = (m_keys[2] | 2u) & 0xFFFFu;
    return static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8);
}

void VCZipCrypto::Update(std::uint8_t plain) {
    m_keys[0] = Crc32Byte(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFFu)) * 134775813u + 1u;
    m_keys[2] = Crc32Byte(m_keys[2], static_cast<std::uint8_t>(m_keys[1] >> 24));
}

void VCZipCrypto::Decrypt(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        // The stream byte must be taken before Update, which then takes the recovered plaintext;
        // swapping them throws every following byte out of step.
        const std::uint8_t plain = data[i] ^ StreamByte();
        Update(plain);
        data[i] = plain;
    }
}

void VCZipCrypto::Encrypt(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t plain = data[i];
        data[i] = plain ^ StreamByte();
        Update(plain);
    }
}

std::uint8_t VCZipCrypto::DecryptHeader(std::uint8_t* header) {
    Decrypt(header, kHeaderSize);
    return header[kHeaderSize - 1];
}
