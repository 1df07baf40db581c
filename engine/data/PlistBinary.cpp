// The binary "bplist00" property-list form.
// Layout: header, objects in index order, offset table, 32-byte trailer; numbers big-endian.

#include "data/PlistFormat.h"

#include <bit>
#include <cstring>
#include <limits>
#include <ostream>

using VNT::gAny;
using VNT::gAnyArray;
using VNT::gAnyData;
using VNT::gAnyDict;

namespace Plist {

namespace {

// A bplist starts with the 8-byte "bplist00" header and ends with a 32-byte trailer. In the
// trailer, byte 6 is the offset width, byte 7 the reference width, bytes 8 to 15 the object count
// and bytes 24 to 31 the offset-table position, all big-endian.
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

const char kOutOfBounds[] = "Out of bounds getRange";
const char kBadReference[] = "Plist: object reference out of range";
const char kBadOffset[] = "Plist: object offset out of range";

// Folds width bytes, highest first, into one value; width must be 0 to 8. For example, {0x01,
// 0x02} gives 0x0102.
std::uint64_t ReadBigEndian(const std::uint8_t* p, std::size_t width) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v = (v << 8) | p[i];
    return v;
}

// Fewest bytes (at least 1) that hold value.
int BytesFor(std::uint64_t value) {
    // For example, 255 needs 1 byte, 256 needs 2, and 0 still takes 1. Callers use it for
    // reference and offset widths.
    int n = 1;
    while (n < 8 && (value >> (8 * n)) != 0) ++n;
    return n;
}

// Reads a bplist held in memory, which must stay alive while parsing. parseTrailer must run first,
// because it sets the widths, the table position and the object budget that every parse relies on.
class BinaryReadState {
public:
    BinaryReadState(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    void parseTrailer() {
        if (m_size < kHeaderSize + kTrailerSize) throw PlistError("Plist: binary data too short");
        const std::uint8_t* trailer = m_data + m_size - kTrailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        std::uint64_t tableOffset = ReadBigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            throw PlistError("Plist: binary trailer invalid");
        // The table must start after the header and end no later than the trailer. Everything
        // before it is the object area that Need checks against.
        if (tableOffset < kHeaderSize || tableOffset > m_size - kTrailerSize)
            throw PlistError("Plist: binary trailer invalid");
        m_areaEnd = static_cast<std::size_t>(tableOffset);
        m_offsetTable = m_data + m_areaEnd;
        // The object count comes from the table length, not from the trailer's count field. With
        // 100 bytes, a table at 60 and 2-byte offsets, (100 - 32 - 60) / 2 gives 4 objects.
        m_objectCount = (m_size - kTrailerSize - m_areaEnd) / m_offsetSize;
        // No list holds more values than it has bytes, even with shared objects; this bounds
        // what references forming cycles or lattices can make the reader build.
        m_budget = m_size;
    }

    // Parses the object at index, recursing into containers with depth + 1. Every object, keys
    // included, costs one unit of budget, so a shared or cyclic reference can only repeat until
    // the budget runs out. The marker's low nibble holds a width or a count.
    gAny parseBinaryObject(std::uint64_t index, int depth) {
        if (depth > kMaxDepth) throw PlistError("Plist: nesting too deep");
        if (m_budget == 0) throw PlistError("Plist: too many objects");
        --m_budget;

        std::size_t pos = ObjectOffset(index);
        const std::uint8_t marker = m_data[pos++];
        const unsigned low = marker & 0x0F;
        switch (marker >> 4) {
            case 0x0:
                if (marker == 0x08) return gAny(false);
                if (marker == 0x09) return gAny(true);
                if (marker == 0x00) throw PlistError("Plist: null byte encountered, unsure how to parse");
                if (marker == 0x0F) throw PlistError("Plist: fill byte encountered, unsure how to parse");
                throw PlistError(std::string("Plist: unknown header ") + static_cast<char>(marker));
            case 0x1: {
                // The low nibble gives the width as a power of two: 0 means 1 byte, 3 means 8.
                // Only the last 4 bytes are kept and cast to a signed 32-bit value, so an 8-byte
                // -1 (all bytes 0xFF) comes back as -1.
                std::size_t len = std::size_t(1) << low;
                Need(pos, len);
                std::size_t take = len < 4 ? len : 4;
                auto v = static_cast<std::uint32_t>(ReadBigEndian(m_data + pos + len - take, take));
                return gAny(static_cast<std::int32_t>(v), VNT::gAnyIntToText);
            }
            case 0x2: {
                std::size_t len = std::size_t(1) << low;
                Need(pos, len);
                std::size_t take = len < 8 ? len : 8;
                // A 4-byte real holds the low half of a double whose high half is zero, as
                // WriteReal writes it. Reading those bits as the low bits of a double gives back
                // the same value.
                return gAny(std::bit_cast<double>(ReadBigEndian(m_data + pos + len - take, take)));
            }
            case 0x3:
                // The 8 bytes of the time are range-checked but not read, so every date becomes a
                // PlistDate with time 0.
                Need(pos, 8);
                return gAny(VNT::PlistDate{});
            case 0x4: {
                std::size_t count = ReadCount(low, pos);
                Need(pos, count);
                return gAny(gAnyData(m_data + pos, m_data + pos + count));
            }
            case 0x5: {
                std::size_t count = ReadCount(low, pos);
                Need(pos, count);
                // The bytes are copied as they are, with no check of the text encoding.
                return gAny(std::string(reinterpret_cast<const char*>(m_data) + pos, count));
            }
            case 0xA: {
                std::size_t count = ReadCount(low, pos);
                // Checks that count references fit in the area before reserve, so a large count
                // cannot cause a huge allocation.
                NeedRefs(pos, count, 1);
                gAnyArray array;
                array.reserve(count);
                for (std::size_t i = 0; i < count; ++i) array.push_back(parseBinaryObject(Ref(pos, i), depth + 1));
                return gAny(std::move(array));
            }
            case 0xD: {
                std::size_t count = ReadCount(low, pos);
                NeedRefs(pos, count, 2);
                gAnyDict dict;
                // A dictionary holds count key references followed by count value references, so
                // the value list starts count * m_refSize past the key list.
                const std::size_t valueRefs = pos + count * m_refSize;
                for (std::size_t i = 0; i < count; ++i) {
                    std::string key = ParseKey(Ref(pos, i), depth + 1);
                    gAny value = parseBinaryObject(Ref(valueRefs, i), depth + 1);
                    // With insert_or_assign, a key seen twice keeps its later value.
                    dict.insert_or_assign(dict.end(), std::move(key), std::move(value));
                }
                return gAny(std::move(dict));
            }
            default:
                throw PlistError("This type is not supported");
        }
    }

private:
    // Checks the index before touching the table, so index * m_offsetSize stays inside it. An
    // offset inside the area guarantees that at least the marker byte can be read.
    std::size_t ObjectOffset(std::uint64_t index) const {
        if (index >= m_objectCount) throw PlistError(kBadReference);
        std::uint64_t offset = ReadBigEndian(m_offsetTable + index * m_offsetSize, m_offsetSize);
        if (offset >= m_areaEnd) throw PlistError(kBadOffset);
        return static_cast<std::size_t>(offset);
    }

    // Raises unless [pos, pos + length) lies inside the object area.
    void Need(std::size_t pos, std::uint64_t length) const {
        // Testing pos first keeps m_areaEnd - pos from wrapping around.
        if (pos > m_areaEnd || length > m_areaEnd - pos) throw PlistError(kOutOfBounds);
    }

    void NeedRefs(std::size_t pos, std::size_t count, std::size_t lists) const {
        // Divides rather than multiplying so that count * m_refSize * lists cannot overflow. With
        // 10 bytes of room, 2-byte references and two lists, at most 2 entries fit.
        std::size_t room = pos > m_areaEnd ? 0 : m_areaEnd - pos;
        if (count > room / (m_refSize * lists)) throw PlistError(kOutOfBounds);
    }

    // Callers have already checked the list with NeedRefs.
    std::uint64_t Ref(std::size_t listPos, std::size_t i) const {
        return ReadBigEndian(m_data + listPos + i * m_refSize, m_refSize);
    }

    // The count of a data, string or container object; a low nibble of 15 means an integer
    // object follows the marker. pos moves past the count. A count never exceeds the area.
    std::size_t ReadCount(unsigned low, std::size_t& pos) const {
        // A low nibble below 15 is the count itself; for example, marker 0x53 is a 3-byte string.
        if (low != 0x0F) return low;
        Need(pos, 1);
        std::uint8_t marker = m_data[pos++];
        if ((marker >> 4) != 0x1) throw PlistError("Plist: object count is not an integer");
        std::size_t len = std::size_t(1) << (marker & 0x0F);
        Need(pos, len);
        std::size_t take = len < 8 ? len : 8;
        std::uint64_t count = ReadBigEndian(m_data + pos + len - take, take);
        pos += len;
        // Capping the count at the area size bounds later reserves and range checks.
        if (count > m_areaEnd) throw PlistError(kOutOfBounds);
        return static_cast<std::size_t>(count);
    }

    // A string key is read directly and costs one budget unit like any other object. Its marker
    // byte is readable because ObjectOffset keeps the offset inside the area.
    std::string ParseKey(std::uint64_t index, int depth) {
        std::size_t offsetPos = ObjectOffset(index);
        const std::uint8_t marker = m_data[offsetPos];
        if ((marker >> 4) == 0x5) {
            if (m_budget == 0) throw PlistError("Plist: too many objects");
            --m_budget;
            std::size_t pos = offsetPos + 1;
            std::size_t count = ReadCount(marker & 0x0F, pos);
            Need(pos, count);
            return std::string(reinterpret_cast<const char*>(m_data) + pos, count);
        }
        // Another kind: its own errors come first.
        parseBinaryObject(index, depth);
        throw PlistError("Error parsing dictionary.  Key can't be parsed as a string");
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    const std::uint8_t* m_offsetTable = nullptr;
    std::size_t m_areaEnd = 0;
    std::size_t m_objectCount = 0;
    std::size_t m_offsetSize = 1;
    std::size_t m_refSize = 1;
    std::size_t m_budget = 0;
};

// Serialises a root into out from scratch. Objects get indices in the order they are written, and
// the offset table records where each one starts. References use a single width for the whole
// file, chosen before writing from the counted total.
class BinaryWriteState {
public:
    explicit BinaryWriteState(std::vector<std::uint8_t>& out) : m_out(out) {}

    template <typename Root>
    void Write(const Root& root) {
        // CountRoot must match exactly the objects written, since references are sized from it.
        // For example, {"a": 1, "b": [2, 3]} counts 1 + (1 + 1) + (1 + 3) = 7, so references take
        // BytesFor(6) = 1 byte.
        const std::size_t count = CountRoot(root);
        m_refSize = BytesFor(count - 1);
        m_offsets.clear();
        m_offsets.reserve(count);
        m_out.clear();
        Append("bplist00", kHeaderSize);
        writeBinaryObject(root);

        const std::uint64_t tableOffset = m_out.size();
        // Offsets only grow as objects are appended, so the last one is the largest and sets the
        // offset width.
        const int offsetSize = BytesFor(m_offsets.back());
        std::size_t pos = m_out.size();
        m_out.resize(pos + m_offsets.size() * offsetSize + kTrailerSize);
        for (std::uint64_t offset : m_offsets) {
            PutBigEndian(pos, offset, offsetSize);
            pos += offsetSize;
        }
        std::uint8_t* trailer = m_out.data() + pos;
        std::memset(trailer, 0, kTrailerSize);
        trailer[6] = static_cast<std::uint8_t>(offsetSize);
        trailer[7] = static_cast<std::uint8_t>(m_refSize);
        // The top-object field at bytes 16 to 23 stays zero. The root is written first and so is
        // object 0, which is where the reader starts.
        PutBigEndian(pos + 8, count, 8);
        PutBigEndian(pos + 24, tableOffset, 8);
    }

private:
    // Records the object's index and start offset, then writes its marker and body. Container
    // references are reserved first and filled in as each child returns its index.
    std::uint64_t writeBinaryObject(const gAny& value) {
        const std::uint64_t index = m_offsets.size();
        m_offsets.push_back(m_out.size());
        if (const auto* s = value.As<std::string>()) {
            WriteString(*s);
        } else if (const auto* i = value.As<std::int32_t>()) {
            WriteInteger(*i);
        } else if (const auto* dict = value.As<gAnyDict>()) {
            WriteDictionaryBody(*dict);
        } else if (const auto* array = value.As<gAnyArray>()) {
            const std::size_t n = array->size();
            WriteMarker(0xA0, n);
            const std::size_t refs = ReserveRefs(n);
            for (std::size_t k = 0; k < n; ++k)
                PutBigEndian(refs + k * m_refSize, writeBinaryObject((*array)[k]), m_refSize);
        } else if (const auto* d = value.As<double>()) {
            WriteReal(*d);
        } else if (const auto* f = value.As<float>()) {
            WriteReal(static_cast<double>(*f));
        } else if (const auto* b = value.As<bool>()) {
            m_out.push_back(*b ? 0x09 : 0x08);
        } else if (const auto* data = value.As<gAnyData>()) {
            WriteMarker(0x40, data->size());
            Append(data->data(), data->size());
        } else if (const auto* ll = value.As<long long>()) {
            WriteInteger(*ll);
        } else if (const auto* l = value.As<long>()) {
            WriteInteger(*l);
        } else if (const auto* sh = value.As<short>()) {
            WriteInteger(*sh);
        } else if (value.Is<VNT::PlistDate>()) {
            // A date is written as its marker followed by eight zero bytes; the held time is not
            // stored.
            static const std::uint8_t date[9] = {0x33};
            Append(date, sizeof date);
        } else {
            throw PlistError(std::string("Plist Error: Can't serialize type ") + VNT::gAnyTypeName(value));
        }
        return index;
    }

    static std::size_t CountRoot(const gAny& root) { return countAny(root); }
    // A dictionary root is counted like a dictionary inside countAny: one for itself, plus one key
    // and the value's subtree for each entry.
    static std::size_t CountRoot(const gAnyDict& root) {
        std::size_t n = 1;
        for (const auto& entry : root) n += 1 + countAny(entry.second);
        return n;
    }

    std::uint64_t writeBinaryObject(const gAnyDict& dict) {
        const std::uint64_t index = m_offsets.size();
        m_offsets.push_back(m_out.size());
        WriteDictionaryBody(dict);
        return index;
    }

    // Marker, key references, value references; then the keys, then each value's subtree.
    void WriteDictionaryBody(const gAnyDict& dict) {
        const std::size_t n = dict.size();
        WriteMarker(0xD0, n);
        // Both reference lists are reserved before any child is written, since children are
        // appended after them. All keys are written before the first value, so the keys take
        // consecutive indices.
        const std::size_t refs = ReserveRefs(2 * n);
        std::size_t k = 0;
        for (const auto& entry : dict) {
            PutBigEndian(refs + k * m_refSize, WriteKey(entry.first), m_refSize);
            ++k;
        }
        k = 0;
        for (const auto& entry : dict) {
            PutBigEndian(refs + (n + k) * m_refSize, writeBinaryObject(entry.second), m_refSize);
            ++k;
        }
    }

    std::uint64_t WriteKey(const std::string& key) {
        const std::uint64_t index = m_offsets.size();
        m_offsets.push_back(m_out.size());
        WriteString(key);
        return index;
    }

    void WriteString(const std::string& s) {
        WriteMarker(0x50, s.size());
        Append(s.data(), s.size());
    }

    // Chooses the narrowest of 1, 2, 4 or 8 bytes for the value seen as unsigned, so any negative
    // number takes 8. For example, -1 is written as 0x13 followed by eight 0xFF bytes.
    void WriteInteger(std::int64_t value) {
        const auto u = static_cast<std::uint64_t>(value);
        int width;
        std::uint8_t marker;
        if (u <= 0xFF) {
            width = 1;
            marker = 0x10;
        } else if (u <= 0xFFFF) {
            width = 2;
            marker = 0x11;
        } else if (u <= 0xFFFFFFFFull) {
            width = 4;
            marker = 0x12;
        } else {
            width = 8;
            marker = 0x13;
        }
        const std::size_t pos = m_out.size();
        m_out.resize(pos + 1 + width);
        m_out[pos] = marker;
        PutBigEndian(pos + 1, u, width);
    }

    void WriteReal(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const std::size_t pos = m_out.size();
        // When the high 32 bits are zero, only the low 4 bytes are written, under marker 0x22. The
        // reader widens them back to the same double.
        if ((bits >> 32) == 0) {
            m_out.resize(pos + 5);
            m_out[pos] = 0x22;
            PutBigEndian(pos + 1, bits, 4);
        } else {
            m_out.resize(pos + 9);
            m_out[pos] = 0x23;
            PutBigEndian(pos + 1, bits, 8);
        }
    }

    void WriteMarker(std::uint8_t kind, std::size_t count) {
        // Counts up to 14 fit in the low nibble. Larger ones set the nibble to 15 and follow it
        // with an integer object, so a 20-byte string starts 0x5F, 0x10, 0x14.
        if (count < 15) {
            m_out.push_back(static_cast<std::uint8_t>(kind | count));
        } else {
            m_out.push_back(static_cast<std::uint8_t>(kind | 0x0F));
            WriteInteger(static_cast<std::int64_t>(count));
        }
    }

    // Leaves count zeroed reference slots and answers where they start, for PutBigEndian to fill
    // in later.
    std::size_t ReserveRefs(std::size_t count) {
        const std::size_t pos = m_out.size();
        m_out.resize(pos + count * m_refSize);
        return pos;
    }

    void Append(const void* bytes, std::size_t n) {
        // Skips memcpy for an empty source, whose pointer may be null.
        if (n == 0) return;
        const std::size_t pos = m_out.size();
        m_out.resize(pos + n);
        std::memcpy(m_out.data() + pos, bytes, n);
    }

    // Writes the low width bytes of value into bytes already allocated at pos, most significant
    // first.
    void PutBigEndian(std::size_t pos, std::uint64_t value, int width) {
        std::uint8_t* p = m_out.data() + pos;
        for (int i = width - 1; i >= 0; --i) {
            p[i] = static_cast<std::uint8_t>(value);
            value >>= 8;
        }
    }

    std::vector<std::uint8_t>& m_out;
    std::vector<std::uint64_t> m_offsets;
    int m_refSize = 1;
};

}  // namespace

// Parses into a local root first and swaps it into target only after success, so any throw leaves
// target as it was. A root other than a dictionary is refused.
void readBinaryPlist(const std::uint8_t* data, std::size_t size, gAnyDict& target) {
    BinaryReadState reader(data, size);
    reader.parseTrailer();
    gAny root = reader.parseBinaryObject(0, 0);
    gAnyDict* dict = root.As<gAnyDict>();
    if (!dict) throw PlistError("Plist: root is not a dictionary");
    target.swap(*dict);
}

std::vector<std::uint8_t> getRange(const std::vector<std::uint8_t>& bytes, std::size_t index, std::size_t length) {
    // Compares length with the room left rather than adding, so index + length cannot overflow.
    if (index > bytes.size() || length > bytes.size() - index) throw PlistError(kOutOfBounds);
    return std::vector<std::uint8_t>(bytes.begin() + index, bytes.begin() + index + length);
}

// Drops trailing zero bytes while the buffer is longer than width, then pads with zeros up to
// width. For example, {1, 0, 0, 0} with width 2 gives {1, 0}, and {1} gives {1, 0}.
std::vector<std::uint8_t> regulateNullBytes(const std::vector<std::uint8_t>& bytes, std::size_t width) {
    std::vector<std::uint8_t> out(bytes);
    while (out.size() > width && out.back() == 0) out.pop_back();
    if (out.size() < width) out.resize(width, 0);
    return out;
}

// Counts the objects the writer emits for value. Each value counts one for itself; a dictionary
// adds one key per entry plus each value's subtree, and an array adds each item's subtree.
std::size_t countAny(const gAny& value) {
    if (const auto* dict = value.As<gAnyDict>()) {
        std::size_t n = 1;
        for (const auto& entry : *dict) n += 1 + countAny(entry.second);
        return n;
    }
    if (const auto* array = value.As<gAnyArray>()) {
        std::size_t n = 1;
        for (const gAny& item : *array) n += countAny(item);
        return n;
    }
    return 1;
}

void writePlistToVector(std::vector<std::uint8_t>& out, const gAny& root) { BinaryWriteState(out).Write(root); }

std::vector<std::uint8_t> writePlistToVector(const gAnyDict& root) {
    std::vector<std::uint8_t> out;
    BinaryWriteState(out).Write(root);
    return out;
}

std::vector<std::uint8_t> writePlistToVector(const gAny& root) {
    std::vector<std::uint8_t> out;
    writePlistToVector(out, root);
    return out;
}

void writePlistToStream(std::ostream& stream, const gAny& root) {
    std::vector<std::uint8_t> bytes = writePlistToVector(root);
    // The stream form is a 4-byte little-endian length followed by the bplist bytes. The size is
    // checked against kMaxStreamBytes before it is cast to 32 bits.
    if (bytes.size() > kMaxStreamBytes) throw PlistError("Plist: binary data too large");
    const auto n = static_cast<std::uint32_t>(bytes.size());
    const char size[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    stream.write(size, 4);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace Plist
