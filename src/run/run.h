#pragma once

#include "run/conversion_run.h"

namespace rivlet {

/// One whole run: banner, command line, table check, the conversion of every source line,
/// the report's summary, and the common end (files closed, the closing prompt, the wait for
/// a key). Never throws; gives the exit status.
int runConversion(const Platform& platform);

/// The usage text and the contact block, printed line by line.
void showUsage(ConversionRun& run);
/// An empty line, then the web site and the e-mail address, each in column 30.
void showContacts(ConversionRun& run);

}  // namespace rivlet
