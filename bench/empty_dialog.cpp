// The start-up baseline: a bare Qt Widgets program that shows one empty dialog. Started as
// harbor is, it says "shown" once the dialog has been shown and painted, then ends.
#include <QApplication>
#include <QDialog>

#include "ShownAfterPaint.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    ShownAfterPaint shown(dialog);
    dialog.show();
    return application.exec();
}
