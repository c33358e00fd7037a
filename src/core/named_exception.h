#pragma once

// NamedException, the one-line declaration of a message-only failure, lives
// with its base in core/tav_exception.h.
#include "core/tav_exception.h"
