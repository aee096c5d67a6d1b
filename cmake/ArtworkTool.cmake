# The programs that draw the pictures at build time. A sanitizer tree points <cacheVariable> at the
# normal build's copy: the same pictures, without building and running an instrumented program.
# Sets <outVariable> to the program to run: that copy, or the target built here.
function(calvora_artwork_tool outVariable cacheVariable target)
    set(${cacheVariable} "" CACHE FILEPATH "An already built ${target} to draw the pictures with")
    if(${cacheVariable})
        set(${outVariable} "${${cacheVariable}}" PARENT_SCOPE)
    else()
        set(${outVariable} ${target} PARENT_SCOPE)
    endif()
endfunction()
