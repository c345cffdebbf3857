#include "catalogue/lists.h"
