#pragma once
// UIArgs: the untyped values handed to a screen when it is shown.

#include <any>
#include <vector>

using UIArgs = std::vector<std::any>;
