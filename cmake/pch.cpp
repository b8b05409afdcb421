// The source of the targets that make the precompiled headers
// (cmake/QuenmarModules.cmake); the header is all they compile.
