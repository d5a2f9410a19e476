// TFrmMain: how the chart text sits in its control.
#include <QTextEdit>

void StraightenBoxLines(QTextEdit*) {}
