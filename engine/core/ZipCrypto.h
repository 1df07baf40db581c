#pragma once
// Traditional zip encryption (the original PKWARE stream cipher), decryption side.

#include <cstddef>
#include <cstdint>
#include <string_view>

class VCZipCrypto {
public:
    static constexpr std::size_t kHeaderSize = 12;

    explicit VCZipCrypto(std::string_view password);

    // Decrypts the 12-byte encryption header in place and returns its last byte,
    // which must equal the check byte of the entry.
    std::uint8_t DecryptHeader(std::uint8_t* header);
    void Decrypt(std::uint8_t* data, std::size_t size);
    // Encryption, used by tests to build archives by hand.
    void Encrypt(std::uint8_t* data, std::size_t size);

private:
    std::uint8_t StreamByte() const;
    void Update(std::uint8_t plain);

    std::uint32_t m_keys[3];
};
