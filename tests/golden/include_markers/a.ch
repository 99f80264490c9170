inA


