#include "inrace/MagicEvent.h"
