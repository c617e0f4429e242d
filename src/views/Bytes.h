#pragma once
// The little-endian field reads live in the base layer; views include them
// from here as they always have.
#include "base/Bytes.h"
