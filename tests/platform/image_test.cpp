#define STB_IMAGE_WRITE_STATIC  // private copy: other test files may carry their own
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Image.h"
#include "support/fifo_file.h"

namespace {

std::vector<uint8_t> PngBytes(int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 4096);
    std::vector<uint8_t> png;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            auto* bytes = static_cast<uint8_t*>(data);
            static_cast<std::vector<uint8_t>*>(out)->insert(static_cast<std::vector<uint8_t>*>(out)->end(), bytes,
                                                            bytes + size);
        },
        &png, w, h, 4, pixels.data(), w * 4);
    return png;
}

// Decoding without the copy gives what the copying decode gives, for images whose decoder blocks
// come from the heap and for those mapped on their own (a megabyte and more).
TEST(ImageDecode, WithoutACopyMatchesTheCopyingDecode) {
    for (const auto& [w, h] : {std::pair{5, 3}, std::pair{700, 500}}) {
        SCOPED_TRACE(w);
        const std::vector<uint8_t> png = PngBytes(w, h);
        VNT::VCImage copied;
        ASSERT_TRUE(VNT::VCImage::DecodeMemory(png.data(), png.size(), copied));
        int width = 0, height = 0;
        VNT::VCImageBlock pixels = VNT::VCImage::DecodeMemory(png.data(), png.size(), width, height);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        EXPECT_EQ(std::memcmp(pixels.get(), copied.pixels.data(), copied.pixels.size()), 0);
    }
    const uint8_t junk[] = {1, 2, 3, 4};
    int width = 1, height = 1;
    EXPECT_FALSE(VNT::VCImage::DecodeMemory(junk, sizeof junk, width, height));
    EXPECT_EQ(width, 0);
    EXPECT_FALSE(VNT::VCImage::DecodeMemory(nullptr, 0, width, height));
}

// A block keeps its bytes when it grows past the mapped size and shrinks back.
TEST(ImageDecode, BlocksKeepTheirBytesAcrossTheMappedSize) {
    auto* block = static_cast<uint8_t*>(VNT::ImageBlockAlloc(100));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 100; ++i) block[i] = uint8_t(i);
    block = static_cast<uint8_t*>(VNT::ImageBlockRealloc(block, 3 << 20));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], uint8_t(i));
    block[(3 << 20) - 1] = 0xAB;
    block = static_cast<uint8_t*>(VNT::ImageBlockRealloc(block, 50));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(block[i], uint8_t(i));
    VNT::ImageBlockFree(block);
    VNT::ImageBlockFree(nullptr);
}

}  // namespace

namespace {

// A picture file is read only when it is a regular file: a FIFO in its place is refused at once.
TEST(ImageFile, AFifoInPlaceOfThePictureIsRefusedWithoutWaiting) {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = std::string(base ? base : "/tmp") + "/image-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    {
        testsupport::FifoFile fifo(folder + "/splash.png");
        ASSERT_TRUE(fifo.Made());
        VNT::VCImage image;
        EXPECT_FALSE(VNT::VCImage::DecodeFile(folder + "/splash.png", image));
        VNT::VS_IMAGE_INFO info;
        EXPECT_FALSE(VNT::VCImage::InfoFromFile(folder + "/splash.png", info));
        EXPECT_FALSE(fifo.HeldAReader());
    }
    ::rmdir(folder.c_str());
}

}  // namespace
