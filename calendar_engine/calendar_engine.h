// The calendar engine: Gregorian helpers, lunar conversion, solar terms and
// the Chinese date texts for 1901-2050. Pure functions without state.
#pragma once

#include "date_texts.h"
#include "gregorian.h"
#include "lunar_calendar.h"
#include "solar_terms.h"
