#pragma once

// The IDs are the project text's numbers, and so part of the model that formpack reads too.
#include "project/ActionIds.h"
