// Result codes of the library and the register's refusals, in words for people.

const resultCodes = new Map([
  [0, 'success'],
  [-1, 'the handle names no open connection'],
  [-2, 'no TCP connection to the register within 30 seconds'],
  [-3, 'the request was not written in full'],
  [-4, 'no reply from the register within the time-out'],
  [-6, "the reply's CRC does not match"],
  [-7, 'the reply does not start with the magic EF BE'],
  [-8, 'input fields refused'],
  [-9, 'the input is the JSON value null; nothing was sent'],
  [-10, 'invalid address'],
  [-11, "the register's multi-part reply broke the protocol's limits"],
]);

const refusals = new Map([
  [1, 'unknown command'],
  [2, "the request's CRC does not match"],
  [3, 'the task is not finished yet'],
  [4, "the request's serial names another register"],
  [6, 'a required field is missing or out of range'],
  [10, 'a receipt command outside the emulation mode'],
  [11, 'the shift is open, and the command needs it closed'],
  [12, 'the shift is closed, and the command needs it open'],
  [13, 'a document is open, and the command needs none'],
  [14, 'no document is open'],
  [15, "the payments are short of the document's total"],
  [16, 'the non-cash payments exceed the total'],
  [17, 'a document without items cannot be closed'],
  [18, 'unknown document kind'],
  [19, 'the document is full (100 items or 100 texts)'],
  [20, 'the register never saw that task'],
  [21, 'no fiscal document with that number'],
  [22, 'the document has no item with that tag'],
  [23, 'no import was begun on this connection'],
  [24, 'no such configuration page'],
  [25, 'a cash payout above the cash in the drawer'],
  [30, 'fiscal work before registration'],
  [31, 'a registration step without its opening step'],
  [32, 'the registration names another fiscal drive'],
  [33, 'no registrations left on the fiscal drive'],
  [34, 'the fiscal archive is closed'],
  [35, 'the clock would go back before the last fiscal document'],
  [40, 'goods record: a required field is missing'],
  [41, 'goods record: no record with that number'],
  [42, 'goods record: the database is full'],
  [43, 'the selected records do not fit one reply'],
  [50, 'the reply would not fit a frame'],
]);

export function resultWords(code) {
  return resultCodes.get(Number(code)) || `unknown result code ${code}`;
}

export function refusalWords(response, extended = 0) {
  const words = refusals.get(Number(response)) || 'a refusal this console has no words for';
  return `${words} (response ${response}, extended ${extended})`;
}

// The register's own verdict inside a result text: null when it accepted.
export function refusalIn(output) {
  if (!output || typeof output !== 'object' || output.response === undefined)
    return null;
  if (Number(output.response) === 0 && !Number(output.extended))
    return null;
  return refusalWords(output.response, output.extended || 0);
}

// The answer of POST /v1/registers/{id}/calls/{name}: {result, message, task_id, output}.
export function describeCall(answer) {
  if (Number(answer.result) !== 0)
    return { good: false, text: `Result ${answer.result}: ${answer.message || resultWords(answer.result)}` };
  const refusal = refusalIn(answer.output);
  if (refusal)
    return { good: false, text: `The register refused: ${refusal}` };
  const task = answer.task_id ? `, task ${answer.task_id}` : '';
  return { good: true, text: `Done (result 0${task})` };
}

// A failed receipt's reason: {code, step, message} with the register's response and extended
// when it refused, or the library's result when the exchange failed.
export function describeFailure(error) {
  if (error === null || error === undefined || error === '')
    return '';
  if (typeof error !== 'object')
    return String(error);
  const at = error.step ? `at ${error.step}, ` : '';
  if (error.response !== undefined && (Number(error.response) !== 0 || Number(error.extended)))
    return `${at}the register refused: ${refusalWords(error.response, error.extended || 0)}`;
  if (error.result !== undefined && Number(error.result) !== 0)
    return `${at}result ${error.result}: ${resultWords(error.result)}`;
  return `${at}${error.message || error.code || JSON.stringify(error)}`;
}
