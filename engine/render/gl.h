#pragma once
// The one include of the OpenGL API inside the renderer.
#include <GL/glew.h>
