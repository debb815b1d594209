// The one translation unit that holds stb_image's code, built with our own
// compiler flags so that it meets our readers on equal terms.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
