// The PNG and JPEG decoder's code, in a file of its own: sanitized builds compile it optimized
// and uninstrumented, as the third-party code it is.
#include "platform/Image.h"

#define STBI_MALLOC(size) VNT::ImageBlockAlloc(size)
#define STBI_REALLOC(block, size) VNT::ImageBlockRealloc(block, size)
#define STBI_FREE(block) VNT::ImageBlockFree(block)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>
