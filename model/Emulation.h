#pragma once

class ClassOrvanta;

// Offline emulation of the drive's computed parameters.
class Emulation
{
public:
    static void Emulate(ClassOrvanta &device);
};
