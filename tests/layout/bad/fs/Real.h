#pragma once
#include "testing/Double.h"
