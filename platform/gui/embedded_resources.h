// Role: the library's own resources. The plug-in's pictures are PNG files
// compiled into it at build time, so nothing is looked for on disk.
#pragma once

#include <cstddef>
#include <span>

struct EmbeddedResource {
    int id;
    const unsigned char* bytes;
    size_t size;
};

// Every embedded resource; defined by the source the art generator writes.
std::span<const EmbeddedResource> embeddedResources();
