/*
 * Writes and reads little-endian 32-bit numbers, single bytes and length-prefixed strings over an
 * attached std::ostream or std::istream, reporting each outcome as a bool. The byte-moving calls
 * first check that a stream is attached and has not failed, then hand the work to WriteBytes or
 * ReadBytes. A string travels as a four-byte count followed by its raw bytes. The reader checks
 * that count against a limit, then fills the string in 64 KiB chunks through ReadInto, which the
 * vector form of ReadBytes also uses.
 */
#include "core/BinaryStream.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <ostream>

bool VCBinaryWriter::WriteBytes(const void* bytes, std::size_t count) {
    if (!m_stream || !*m_stream) return false;
    if (count == 0) return true;
    if (!bytes) return false;
    m_stream->write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    return static_cast<bool>(*m_stream);
}

bool VCBinaryWriter::WriteU32(std::uint32_t value) {
    // Least significant byte first: 0x11223344 goes out as 44 33 22 11, whatever the host's byte
    // order.
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                               static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return WriteBytes(b, 4);
}

bool VCBinaryWriter::WriteByte(std::uint8_t value) { return WriteBytes(&value, 1); }

bool VCBinaryWriter::WriteString(std::string_view text) {
    if (!m_stream) return false;
    // A longer text cannot be described by the four-byte prefix, so nothing at all is written.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    return WriteU32(static_cast<std::uint32_t>(text.size())) && WriteBytes(text.data(), text.size());
}

bool VCBinaryWriter::Good() const { return m_stream && static_cast<bool>(*m_stream); }

bool VCBinaryReader::ReadBytes(void* buffer, std::size_t count) {
    if (!m_stream || !*m_stream) return false;
    if (count == 0) return true;
    if (!buffer) return false;
    m_stream->read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    // A read that hits the end early sets the stream's fail state and leaves gcount short, so the
    // result is false and the buffer is only partly filled.
    return static_cast<std::size_t>(m_stream->gcount()) == count;
}

bool VCBinaryReader::ReadU32(std::uint32_t& value) {
    std::uint8_t b[4];
    if (!ReadBytes(b, 4)) return false;
    value =
        std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
    return true;
}

bool VCBinaryReader::ReadByte(std::uint8_t& value) { return ReadBytes(&value, 1); }

// Reads in bounded chunks so a false count in the stream costs no more memory than the data.
bool VCBinaryReader::ReadInto(std::string& out, std::size_t count) {
    constexpr std::size_t kChunk = 64 * 1024;
    out.clear();
    while (out.size() < count) {
        // For a count of 150000 the parts are 65536, 65536 and 18928 bytes.
        const std::size_t part = std::min(kChunk, count - out.size());
        const std::size_t old = out.size();
        out.resize(old + part);
        if (!ReadBytes(out.data() + old, part)) {
            out.clear();
            return false;
        }
    }
    return true;
}

bool VCBinaryReader::ReadString(std::string& text, std::size_t maxLength) {
    std::uint32_t count = 0;
    if (!ReadU32(count)) return false;
    // Checked before anything is allocated: a corrupt count of four billion fails here.
    if (count > maxLength) return false;
    return ReadInto(text, count);
}

bool VCBinaryReader::ReadBytes(std::vector<std::uint8_t>& bytes, std::size_t count) {
    std::string tmp;
    if (!ReadInto(tmp, count)) {
        bytes.clear();
        return false;
    }
    bytes.assign(tmp.begin(), tmp.end());
    return true;
}

bool VCBinaryReader::Good() const { return m_stream && static_cast<bool>(*m_stream); }
