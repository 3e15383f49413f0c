// The source of the targets that build the shared precompiled headers; it has no code of its own.
