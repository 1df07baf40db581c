// The digest behind the shader-program cache's key and check, and the glyph tables' sharing.
#include <gtest/gtest.h>

#include <string>

#include "platform/Fnv1a.h"

namespace {

TEST(Fnv1a, GivesThePublishedDigests) {
    struct Case {
        std::string bytes;
        uint64_t digest;
    };
    // The NUL case is built with an explicit length because the literal alone would stop at the
    // NUL and give an empty string; the empty case mixes in no bytes, so its digest is the
    // starting state.
    const Case cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
        {std::string("\0", 1), 0xaf63bd4c8601b7dfull},
    };
    for (const Case& c : cases) {
        VCFnv1a digest;
        digest.Add(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(digest.Value(), c.digest) << '"' << c.bytes << '"';
    }
}

// AddField must mark where each field ends, because fed as plain bytes all three would hash the
// same "abc" and agree.
TEST(Fnv1a, FieldsKeepTheirBoundaries) {
    VCFnv1a ab_c, a_bc, abc;
    ab_c.AddField("ab");
    ab_c.AddField("c");
    a_bc.AddField("a");
    a_bc.AddField("bc");
    abc.AddField("abc");
    EXPECT_NE(ab_c.Value(), a_bc.Value());
    EXPECT_NE(ab_c.Value(), abc.Value());
    EXPECT_NE(a_bc.Value(), abc.Value());
}

}  // namespace
