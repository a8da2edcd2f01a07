#pragma once

#include <QVariant>

class ClassOrvantas;
class QWidget;

// Lets the user change one parameter of a device through the value-entry
// dialog (owned by owner, the main window) and writes the accepted value.
// A parameter the user may not change now (state 2 to 5) opens nothing and
// says nothing. An unchanged value writes nothing, except that a command to
// the drive's memory is sent again while online (DriveCommand). In a scripted
// whole-program run the dialog is recorded and taken as cancelled.
void EditParamValue(ClassOrvantas &devices, const QVariant &device, int tag, QWidget *owner = nullptr);
