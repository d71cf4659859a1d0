// A graphics file that includes from the flow layer above it.
#include "flow/run.h"
