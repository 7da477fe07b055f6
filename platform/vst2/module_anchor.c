/* The plug-in library is linked from the whole of its static core; a module
   target needs one source of its own. */
