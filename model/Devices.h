#pragma once

#include "model/ClassOrvantas.h"

#include <QVariant>

// The single program-wide root: Devices::Orva() is the device collection,
// created on first use.
class Devices
{
public:
    static ClassOrvantas &Orva();
    // Drops every device and the collection (tests; the program's end).
    static void reset();
};

// The device block windows, wizards and test screens act on: a 1-based
// position (int) or a key (QString). 1 at start-up; the network tree changes it.
extern QVariant CurrentDevice;

// Devices::Orva().Item(CurrentDevice), or nullptr.
ClassOrvanta *CurrentOrva();
