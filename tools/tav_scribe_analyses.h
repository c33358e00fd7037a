#pragma once

#include <QStringList>

// tav_scribe's options over the assistant's questions and analyses (the
// arguments after the program name, one of them --intent or --analyses);
// returns the exit code.
int runScribeAnalyses(QStringList args);
