// Reading PNG files back in the render tests.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
