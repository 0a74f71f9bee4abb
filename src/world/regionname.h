#pragma once
// The region-name rule lives in coords/regionname.h; this name stays for the sources that include it
// here.

#include "coords/regionname.h"
