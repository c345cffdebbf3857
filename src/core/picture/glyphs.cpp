#include "picture/glyphs.h"
