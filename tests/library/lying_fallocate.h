// A file system that claims room it does not have, as when another program fills the disk
// between a save's check for room and its write: while this is set, fallocate answers yes
// and reserves nothing (the unit tests' own fallocate stands in for the C library's).
#pragma once

extern bool fallocateLies;
