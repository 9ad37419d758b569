/*
 * Returns a nightStreet image of the requested size without drawing into it.
 */
#include "resources/generators/photos/Pictures.h"
namespace photos {
gfx::Image nightStreet(int w, int h) { return gfx::Image(w, h); }
}
