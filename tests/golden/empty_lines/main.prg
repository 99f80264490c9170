
   
  // only a comment
a
   b
	c



