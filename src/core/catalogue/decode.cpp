#include "catalogue/decode.h"
