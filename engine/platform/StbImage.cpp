// The PNG and JPEG decoder's code, in a file of its own: sanitized builds compile it optimized
// and uninstrumented, as the third-party code it is.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>
