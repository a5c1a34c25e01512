#include "racing/track/Brakezone.h"
