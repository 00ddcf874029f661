// The service's answers in words for people. The words themselves come from the service, which
// takes them from the library's one table of codes: the console keeps no copy of its own.

// A call's refusal in words, with the register's codes for whoever reads the log.
export function refusalText(answer) {
  const output = answer.output || {};
  return `${answer.refusal} (response ${output.response}, extended ${output.extended || 0})`;
}

// The answer of POST /v1/registers/{id}/calls/{name}: {result, message, task_id, output}.
export function describeCall(answer) {
  if (Number(answer.result) !== 0)
    return { good: false, text: `Result ${answer.result}: ${answer.message}` };
  if (answer.refusal)
    return { good: false, text: `The register refused: ${refusalText(answer)}` };
  const task = answer.task_id ? `, task ${answer.task_id}` : '';
  return { good: true, text: `Done (result 0${task})` };
}

// A failed receipt's reason: the record's error {code, step, message, ...}.
export function describeFailure(error) {
  if (error === null || error === undefined || error === '')
    return '';
  if (typeof error !== 'object')
    return String(error);
  return error.message || error.code || JSON.stringify(error);
}
