#pragma once
// Little-endian save streams over std::istream / std::ostream.
// Every operation does nothing (and reports false) when no stream is attached.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class VCBinaryWriter {
public:
    VCBinaryWriter() = default;
    explicit VCBinaryWriter(std::ostream* stream) : m_stream(stream) {}

    void Attach(std::ostream* stream) { m_stream = stream; }
    std::ostream* GetStream() const { return m_stream; }

    bool WriteU32(std::uint32_t value);
    bool WriteByte(std::uint8_t value);
    // A 32-bit byte count, then the bytes, no terminator. Fails for texts over 4 GiB.
    bool WriteString(std::string_view text);
    bool WriteBytes(const void* bytes, std::size_t count);

    // True while a stream is attached and has not failed.
    bool Good() const;

private:
    std::ostream* m_stream = nullptr;
};

class VCBinaryReader {
public:
    // Longest string ReadString accepts unless told otherwise.
    static constexpr std::size_t kDefaultMaxString = 64u * 1024u * 1024u;

    VCBinaryReader() = default;
    explicit VCBinaryReader(std::istream* stream) : m_stream(stream) {}

    void Attach(std::istream* stream) { m_stream = stream; }
    std::istream* GetStream() const { return m_stream; }

    // Each returns false (leaving the output unchanged or empty) when the stream ends early.
    bool ReadU32(std::uint32_t& value);
    bool ReadByte(std::uint8_t& value);
    // Reads the 32-bit count and the bytes. A count above maxLength fails without reading
    // or allocating the bytes; memory grows with the bytes actually read, never with the count.
    bool ReadString(std::string& text, std::size_t maxLength = kDefaultMaxString);
    // Exactly count bytes into a caller buffer.
    bool ReadBytes(void* buffer, std::size_t count);
    // Exactly count bytes into a vector (grown as the data arrives).
    bool ReadBytes(std::vector<std::uint8_t>& bytes, std::size_t count);

    bool Good() const;

private:
    bool ReadInto(std::string& out, std::size_t count);
    std::istream* m_stream = nullptr;
};
