# Tests of the model's primitives (filled in as the sources land).
