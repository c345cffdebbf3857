# Warnings are set per target, so that third-party code built alongside is not affected.
function(vagonum_warnings target)
    if(VAGONUM_WERROR)
        set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON)
    endif()
    if(MSVC)
        # The Visual C++ compiler, which only a desktop build on Windows uses, takes options of
        # its own; /utf-8 because it would read the sources in the ANSI code page otherwise.
        target_compile_options(${target} PRIVATE /W4 /utf-8)
        return()
    endif()
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
endfunction()
