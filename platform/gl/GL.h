#pragma once
// OpenGL ES 2.0 entry points and constants, in one place.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
