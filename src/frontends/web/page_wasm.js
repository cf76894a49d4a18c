// The game's code is fetched and compiled while the rest of this script is still read and run,
// not after it, so that the title comes that much sooner (index.html asks for the file early
// too). A server that gives the file another type than application/wasm cannot be compiled from
// as it arrives; the whole file is compiled then. (Only the page of separate files: the page in
// one file has the code inside its script.)
{
  const code = 'vemla.wasm';
  const asked = {credentials: 'same-origin'};
  const compiled = WebAssembly.compileStreaming(fetch(code, asked))
      .catch(() => fetch(code, asked).then((response) => response.arrayBuffer())
          .then((bytes) => WebAssembly.compile(bytes)));
  compiled.catch(() => {});  // told when the runtime asks for it
  Module.instantiateWasm = (imports, receive) => {
    compiled.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance))
        .catch((error) => abort(`the game's code did not load: ${error}`));
    return {};
  };
}
