#include "picture/raster.h"
