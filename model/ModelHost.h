#pragma once

class ClassOrvanta;

// What the parameter model needs of the program around it. The main window
// implements it; tests install fakes. Without a host installed the model
// behaves as an offline program with no caption to refresh.
class ModelHost
{
public:
    virtual ~ModelHost() = default;
    // Whether the main window's serial port is open (the program is online).
    virtual bool isOnline() const { return false; }
    // Refreshes the main caption (current device's file name, "*" when modified).
    virtual void updateCaption() {}
    // Asks whether to save the given device's changes before it is released
    // (no Cancel); Yes saves it. Called only outside checkout mode.
    virtual void promptToSaveChanges(ClassOrvanta &device) { (void)device; }
    // Called before a change that stops the online engine reaching the
    // device (its scan turned off, another network address): a window that
    // holds the drive in a state it must end (SCR diagnostics) ends it
    // first, while the drive is still reached. Does nothing offline.
    virtual void deviceLeavingLine(ClassOrvanta &device) { (void)device; }
};

ModelHost &modelHost();
// Installs the host (nullptr restores the default offline host). Not owned.
void setModelHost(ModelHost *host);
