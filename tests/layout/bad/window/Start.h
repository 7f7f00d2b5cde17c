#pragma once
#include "cli/CommandLine.h"
