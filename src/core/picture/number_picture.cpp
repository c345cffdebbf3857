#include "picture/number_picture.h"
