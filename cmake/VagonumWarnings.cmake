# Warnings are set per target, so that third-party code built alongside is not affected.
function(vagonum_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
    if(VAGONUM_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
