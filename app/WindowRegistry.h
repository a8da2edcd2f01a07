#pragma once

// The program's windows, each joined to the catalog by one line in
// WindowRegistry.cpp: the only file that includes them all.
namespace WindowRegistry {

// Registers every window once per process; a name that already has an
// entry (a test's stand-in) keeps it.
void registerAll();

} // namespace WindowRegistry
