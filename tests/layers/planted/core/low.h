#pragma once
// A core header that reaches up into the toolkit: the layer check must refuse it.
#include "ui/high.h"
