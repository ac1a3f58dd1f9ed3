# The image codecs of the shared code: the framework reads PNG and JPEG with
# libpng and libjpeg, and the editor decodes its photographs with libjpeg
# directly, at the size the display needs.
#
# Linux releases carry their own codecs, static and position-independent
# (scripts/build-codecs.sh, called by scripts/build.sh), so that the binaries
# run on systems whose codec packages have other names or versions. Without
# them (the sanitizer and fuzzing builds) the system's shared libraries serve.
set(QUILLAREX_STATIC_CODECS "" CACHE PATH
    "Prefix of the static libpng and libjpeg from scripts/build-codecs.sh; empty: the system's shared libraries")

if(QUILLAREX_STATIC_CODECS AND NOT WIN32)
    set(codecs ${QUILLAREX_STATIC_CODECS})
    foreach(file include/png.h include/jpeglib.h include/jpegint.h lib/libpng16.a lib/libjpeg.a)
        if(NOT EXISTS ${codecs}/${file})
            message(FATAL_ERROR "QUILLAREX_STATIC_CODECS: no ${codecs}/${file} (scripts/build-codecs.sh makes it)")
        endif()
    endforeach()
    add_library(QuillarexImageCodecs INTERFACE)
    target_include_directories(QuillarexImageCodecs INTERFACE ${codecs}/include)
    # libpng inflates with the system's zlib, which the framework links too.
    target_link_libraries(QuillarexImageCodecs INTERFACE ${codecs}/lib/libpng16.a ${codecs}/lib/libjpeg.a z)
    # The framework links its codecs through its pkg-config target, which
    # names the system's; it takes these instead.
    set_target_properties(pkgconfig_JUCE_IMG_LINUX_DEPS PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ""
        INTERFACE_LINK_LIBRARIES QuillarexImageCodecs)
    target_link_libraries(Quillarex PRIVATE QuillarexImageCodecs)
    # A host loads its own libpng or libjpeg, maybe of another version, and
    # FreeType loads the system's libpng: none of their calls may bind to our
    # copies, nor ours to theirs. So no binary made with the shared code (the
    # plug-ins, the app, quillarex-host) exports a symbol of a static library.
    target_link_options(Quillarex INTERFACE -Wl,--exclude-libs,ALL)
    # Ahead of the system's libpng16 folder, which FreeType's flags name too.
    target_include_directories(Quillarex BEFORE PRIVATE ${codecs}/include)
else()
    find_package(JPEG REQUIRED)
    target_link_libraries(Quillarex PRIVATE JPEG::JPEG)
endif()
