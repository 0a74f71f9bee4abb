#pragma once
// The failure type lives in base/failure.h; this name stays for the sources that include it here.

#include "base/failure.h"
